-- Annual inspections and insurance policies. The Excel import writes them; the
-- inspection and insurance windows keep them. Their due rows are in cl_njdqb and
-- cl_bxdqb (riid = iid).

-- Annual inspections; njh is an "NJ" document number.
create table cl_yjjlb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Njh text collate nocase,
  Njrq datetime,
  Njfy real default 0,
  Cgsmc text collate nocase,
  Jsr text collate nocase,
  Dqrq datetime,
  Bz text collate nocase,
  sscd text collate nocase,
  czy text collate nocase,
  xmmc text collate nocase,
  zgbm text collate nocase
);
create index cl_yjjlb_cphm_njrq on cl_yjjlb(Cphm, Njrq);
create index cl_yjjlb_njh on cl_yjjlb(Njh);

-- Insurance policies with their cover amounts.
create table cl_bxjlb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Bsdh text collate nocase,
  Tbrq datetime,
  Bszl text collate nocase,
  Bsgsmc text collate nocase,
  Tbje real default 0,
  Jsr text collate nocase,
  Dqrq datetime,
  sscd text collate nocase,
  bz text collate nocase,
  czy text collate nocase,
  qzje real default 0,
  cxje real default 0,
  jsyje real default 0,
  ckje real default 0,
  dsje real default 0,
  zrje real default 0,
  qtje real default 0,
  ccje real default 0,
  zgbm text collate nocase
);
create index cl_bxjlb_bsdh on cl_bxjlb(Bsdh);
create index cl_bxjlb_cphm on cl_bxjlb(Cphm);

-- The inspection and insurance lists filter on a date range.
create index cl_yjjlb_njrq on cl_yjjlb(Njrq);
create index cl_bxjlb_tbrq on cl_bxjlb(Tbrq);
