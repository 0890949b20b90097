-- Drivers with their licence data.
create table cl_jsyb (
  iid integer primary key autoincrement,
  Pyzjh text collate nocase,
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
  Rzrq datetime,
  Sfty text collate nocase default '否',
  Jsyzh text collate nocase,
  Fzrq datetime,
  Yxqx real default 0,
  Zjcx text collate nocase,
  Fzjg text collate nocase,
  Jl real default 0,
  Nsdq datetime,
  bz text collate nocase
);
create index cl_jsyb_jsyzh on cl_jsyb(Jsyzh);

-- Driver photos, linked to the driver by licence number.
create table cl_jsytpb (
  iid integer primary key autoincrement,
  jsyzh text collate nocase,
  jsyxm text collate nocase,
  tpmc text collate nocase,
  jsytp blob
);
create index cl_jsytpb_jsyzh on cl_jsytpb(jsyzh);
