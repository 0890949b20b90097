-- Departments, VIP guests, employees and the parts catalogue.
-- Dates of these registers are kept as the text the operator typed or picked.
create table cl_bmb (
  iid integer primary key autoincrement,
  pyzjh text collate nocase default '',
  bmmc text collate nocase,
  fzr text collate nocase,
  tell text collate nocase,
  bz text collate nocase
);
create index cl_bmb_bmmc on cl_bmb(bmmc);

create table cl_gbxxb (
  iid integer primary key autoincrement,
  pyzjh text collate nocase,
  Xm text collate nocase,
  Zw text collate nocase,
  Xb text collate nocase,
  Csrq text collate nocase,
  Mz text collate nocase,
  Jg text collate nocase,
  Sfzh text collate nocase,
  Xl text collate nocase,
  Tell text collate nocase,
  Sjhm text collate nocase,
  email text collate nocase,
  Addr text collate nocase,
  Bz text collate nocase,
  Sfty text collate nocase default '否',
  rzrq text collate nocase,
  yzbm text collate nocase,
  byxx text collate nocase
);
create index cl_gbxxb_xm on cl_gbxxb(Xm);

create table cl_ygb (
  iid integer primary key autoincrement,
  pyzjh text collate nocase,
  Ygxm text collate nocase,
  Bmmc text collate nocase,
  zw text collate nocase,
  Xb text collate nocase,
  Csrq text collate nocase,
  Mz text collate nocase,
  jg text collate nocase,
  Sfzh text collate nocase,
  Xl text collate nocase,
  Byxx text collate nocase,
  Tell text collate nocase,
  Sjhm text collate nocase,
  Email text collate nocase,
  Addr text collate nocase,
  Rzrq text collate nocase,
  bz text collate nocase,
  Sfty text collate nocase default '否'
);
create index cl_ygb_ygxm on cl_ygb(Ygxm);

create table cl_pjb (
  iid integer primary key autoincrement,
  pjbm text collate nocase,
  Pjmc text collate nocase,
  Pyzjh text collate nocase,
  Xhgg text collate nocase,
  Jldw text collate nocase,
  Dj real default 0,
  czy text collate nocase,
  bz text collate nocase,
  sfty text collate nocase default '否'
);
create index cl_pjb_pjbm on cl_pjb(pjbm);
