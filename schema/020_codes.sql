-- Code names, auxiliary lists, partner companies and partner types.
create table cl_xtbmb (
  iid integer primary key autoincrement,
  pyzjh text collate nocase,
  bmmc text collate nocase
);
create index cl_xtbmb_bmmc on cl_xtbmb(bmmc);

create table cl_fzb (
  iid integer primary key autoincrement,
  bz text collate nocase,
  nr text collate nocase
);
create index cl_fzb_bz_nr on cl_fzb(bz, nr);

create table cl_wldwb (
  iid integer primary key autoincrement,
  Gsmc text collate nocase,
  Pyzjh text collate nocase,
  Dwlx text collate nocase,
  Dwdz text collate nocase,
  Yzbm text collate nocase,
  Tell text collate nocase,
  Czhm text collate nocase,
  Lxr text collate nocase,
  Gszh text collate nocase,
  Gskhh text collate nocase,
  Gswz text collate nocase,
  Email text collate nocase,
  Bz text collate nocase,
  Sfty text collate nocase default '否'
);
create index cl_wldwb_gsmc on cl_wldwb(Gsmc);

create table cl_wldwlxb (
  iid integer primary key autoincrement,
  wldwlx text collate nocase
);

insert into cl_wldwlxb (wldwlx) values ('4S商家');
insert into cl_wldwlxb (wldwlx) values ('油气站');
insert into cl_wldwlxb (wldwlx) values ('车管所');
insert into cl_wldwlxb (wldwlx) values ('保险公司');
insert into cl_wldwlxb (wldwlx) values ('其它');
