-- Drivers' sick and personal leave.
create table cl_bsjb (
  iid integer primary key autoincrement,
  Jsrxm text collate nocase,
  Cphm text collate nocase,
  Sjmc text collate nocase,
  Kssj datetime,
  Jssj datetime,
  bz text collate nocase,
  sscd text collate nocase,
  czy text collate nocase,
  drq datetime,
  wjbz text collate nocase default '否',
  Jsrbh text collate nocase
);
create index cl_bsjb_open on cl_bsjb(wjbz, Jssj);
create index cl_bsjb_drq on cl_bsjb(drq);
