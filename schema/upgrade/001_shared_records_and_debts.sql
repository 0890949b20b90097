-- Databases made before schema versions existed.

-- Ledger lines name the kind of their source record.
alter table cl_xhmxb add column lyb text collate nocase default '';

-- Working lines of a pick-up belong to the window run that made them.
alter table cl_wbpjbls add column runkey text default '';
create index if not exists cl_wbpjbls_runkey on cl_wbpjbls(runkey);

-- An ETC card keeps the balance last set in its window, less the movements
-- saved until then: ye = jcye + top-ups - consumption.
alter table x_etcb add column jcye real default 0;
update x_etcb set jcye = coalesce(ye, 0)
  - (select coalesce(sum(czje), 0) from x_etcczb c where c.djh = x_etcb.djh)
  + (select coalesce(sum(xhje), 0) from x_etcxhb x where x.djh = x_etcb.djh);

-- Customer debts and their repayments.
create table if not exists x_khqkmxb (
  iid integer primary key autoincrement,
  zddh text collate nocase,
  sddh text collate nocase,
  khmc text collate nocase,
  zy text collate nocase,
  qkje real default 0,
  yghrq datetime,
  djrq datetime,
  czy text collate nocase,
  lxdh text collate nocase,
  sfzh text collate nocase,
  yhkje real default 0,
  whkje real default 0
);
create unique index if not exists x_khqkmxb_zddh on x_khqkmxb(zddh);
create index if not exists x_khqkmxb_khmc on x_khqkmxb(khmc, djrq);
create index if not exists x_khqkmxb_khmc_lxdh on x_khqkmxb(khmc, lxdh, djrq);

create table if not exists x_hkb (
  iid integer primary key autoincrement,
  zddh text collate nocase,
  sddh text collate nocase,
  qkdh text collate nocase,
  zy text collate nocase,
  hkje real default 0,
  djrq datetime,
  czy text collate nocase,
  lxdh text collate nocase,
  khmc text collate nocase,
  sfzh text collate nocase
);
create unique index if not exists x_hkb_zddh on x_hkb(zddh);
create index if not exists x_hkb_qkdh on x_hkb(qkdh, djrq);
create index if not exists x_hkb_khmc_lxdh on x_hkb(khmc, lxdh, djrq);

create table if not exists x_zyb (
  iid integer primary key autoincrement,
  zymc text collate nocase
);
create index if not exists x_zyb_zymc on x_zyb(zymc);

create table if not exists x_khqkb (
  iid integer primary key autoincrement,
  runid text,
  khmc text collate nocase,
  lxdh text collate nocase,
  yqkje real default 0
);
create index if not exists x_khqkb_runid on x_khqkb(runid, iid);

-- Rows of the statistics working tables belong to the build that wrote them.
alter table x_clfyhb add column runid integer default 0;
drop index if exists x_clfyhb_cphm;
create index x_clfyhb_cphm on x_clfyhb(runid, cphm);
alter table cl_tmpxhmxb add column runid integer default 0;
drop index if exists cl_tmpxhmxb_cphm;
create index cl_tmpxhmxb_cphm on cl_tmpxhmxb(runid, Cphm);
alter table cl_zhqkb add column runid integer default 0;
drop index if exists cl_zhqkb_order;
create index cl_zhqkb_order on cl_zhqkb(runid, zgbm, dwmc, Cphm);
