-- Refuelling records: one row per refuelling, with the card balance before and
-- after for a card payment and the consumption figures since the previous one.
create table cl_jyjlb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Yqzmc text collate nocase,
  Jydrq datetime,
  Fkfs text collate nocase,
  Ykbh text collate nocase,
  Ylbh text collate nocase,
  Dj real default 0,
  Je real default 0,
  Jyl real default 0,
  Bclc real default 0,
  Sclc real default 0,
  scxc real default 0,
  Scyh real default 0,
  jyJsr text collate nocase,
  Bz text collate nocase,
  sscd text collate nocase,
  jyqkye real default 0,
  jyhkye real default 0,
  scbglyh real default 0
);
create index cl_jyjlb_cphm on cl_jyjlb(Cphm, Jydrq);
create index cl_jyjlb_ykbh on cl_jyjlb(Ykbh, Jydrq);
create index cl_jyjlb_jydrq on cl_jyjlb(Jydrq);
-- The refuelling list's count and totals read this index, not every record.
create index cl_jyjlb_totals on cl_jyjlb(Cphm, Jyl, Je);
