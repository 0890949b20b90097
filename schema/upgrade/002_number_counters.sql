-- Number counters, seeded from every number stored: in its own record and in
-- the rows that still refer to it after the record was deleted (an ETC card's
-- movements, an institution's vehicles, a repair order's lines and ledger
-- lines, a debt's repayments, a request's dispatches, a region's institutions).
create table if not exists x_djhjsb (
  iid integer primary key autoincrement,
  qz text collate nocase not null,
  lsh integer not null default 0
);
create unique index if not exists x_djhjsb_qz on x_djhjsb(qz);

-- Document numbers: prefix, six digits of the day, user ID, five-digit serial.
insert or ignore into x_djhjsb (qz, lsh)
select upper(substr(n, 1, length(n) - 5)), max(cast(substr(n, -5) as integer)) from (
  select dwdjh as n from jf_dwmcb union all select dwdjh from cl_cldab
  union all select djh from x_qttxb union all select djh from x_qtdqb
  union all select djh from cl_wbjlb union all select djh from cl_wbpjb union all select djh from cl_bydqb
  union all select djh from cl_wbqcb union all select djh from cl_xhmxb union all select rsqdh from cl_xhmxb
  union all select djh from x_etcb union all select djh from x_etcczb union all select djh from x_etcxhb
  union all select djh from cl_ebb
  union all select njh from cl_yjjlb union all select njh from cl_njdqb
  union all select zddh from x_khqkmxb union all select zddh from x_hkb union all select qkdh from x_hkb
  union all select rsqdh from cl_ccdjb union all select rsqdh from cl_hcdjb union all select djh from x_ccdyb
) where length(n) >= 14
    and n glob '[A-Za-z][A-Za-z][0-9][0-9][0-9][0-9][0-9][0-9]*[0-9][0-9][0-9][0-9][0-9]'
group by upper(substr(n, 1, length(n) - 5));

-- Request numbers: the requests and the dispatches that name one.
insert or ignore into x_djhjsb (qz, lsh)
select 'sqdh', max(coalesce((select max(cast(sqdh as integer)) from cl_ycsqb), 0),
                   coalesce((select max(cast(sqdh as integer)) from cl_ccdjb), 0));

-- Region tree ids: the regions and the institutions filed under one.
insert or ignore into x_djhjsb (qz, lsh)
select 'jf_qyb.ID', max(coalesce((select max(ID) from jf_qyb), 0),
                        coalesce((select max(n) from (
  select jiid as n from jf_dwmcb
  union all select fid from jf_dwmcb
  union all select fid2 from jf_dwmcb
  union all select fid3 from jf_dwmcb
  union all select fid4 from jf_dwmcb
  union all select fid5 from jf_dwmcb
  union all select fid6 from jf_dwmcb
  union all select fid7 from jf_dwmcb
  union all select fid8 from jf_dwmcb)), 0));
