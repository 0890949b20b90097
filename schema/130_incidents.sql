-- Traffic violations; each fine has its cost-ledger line (riid, '违章罚款').
create table cl_wzjlb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Wzxm text collate nocase,
  Wzrq datetime,
  Fkje real default 0,
  Kf real default 0,
  Jsrxm text collate nocase,
  Wzdd text collate nocase,
  bz text collate nocase,
  sscd text collate nocase
);
create index cl_wzjlb_cphm on cl_wzjlb(Cphm);

-- Accidents and their one photo each.
create table cl_sgb (
  iid integer primary key autoincrement,
  wjclh text collate nocase,
  cphm text collate nocase,
  jsrxm text collate nocase,
  drq datetime,
  sfdd text collate nocase,
  sgsm text collate nocase,
  clqk text collate nocase,
  cljg text collate nocase,
  dsr text collate nocase,
  xld text collate nocase,
  zrrd text collate nocase,
  bxpje real default 0,
  bz text collate nocase,
  czy text collate nocase,
  sscd text collate nocase
);
create index cl_sgb_drq on cl_sgb(drq);

create table cl_sgzpb (
  iid integer primary key autoincrement,
  riid integer,
  piczp blob
);
create index cl_sgzpb_riid on cl_sgzpb(riid);
