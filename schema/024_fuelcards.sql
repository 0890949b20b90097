-- Fuel cards with their running balance, and every credit to a card (the
-- opening amount and each top-up). Rows of cl_ykczb refer to their card by number.
create table cl_ykxxb (
  iid integer primary key autoincrement,
  ykbh text collate nocase,
  Fkrq datetime,
  Jsr text collate nocase,
  Ykdw text collate nocase,
  Dqye real default 0,
  Bz text collate nocase,
  sfty text collate nocase default '否'
);
create index cl_ykxxb_ykbh on cl_ykxxb(ykbh);

create table cl_ykczb (
  iid integer primary key autoincrement,
  Ykbh text collate nocase,
  ykdw text collate nocase,
  Czqje real default 0,
  czje real default 0,
  czhje real default 0,
  Bz text collate nocase,
  drq datetime,
  jsr text collate nocase,
  fkfs text collate nocase
);
create index cl_ykczb_ykbh on cl_ykczb(Ykbh);
create index cl_ykczb_drq on cl_ykczb(drq);
