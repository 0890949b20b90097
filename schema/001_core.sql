-- Fleets, organisation name, operators, rights and the menu lists offered for granting.
create table cl_sscdb (
  iid integer primary key autoincrement,
  sscd text collate nocase
);

create table cl_sygsmcb (
  gsmc text collate nocase
);

create table userk (
  dm text collate nocase unique,
  loginuser text collate nocase,
  pd text,
  grant1 text collate nocase,
  userid text collate nocase,
  yfjejx real
);

create table yhczrz (
  yhmc text collate nocase,
  sbsj text collate nocase,
  xbsj text collate nocase,
  drq datetime
);

create table yhqxb (
  loginuser text collate nocase,
  funcename text collate nocase,
  funccname text collate nocase
);
create index yhqxb_loginuser on yhqxb(loginuser);

create table fcd (
  ownerename text collate nocase,
  ownercname text collate nocase
);

create table scd (
  ownerename text collate nocase,
  funcename text collate nocase,
  funccname text collate nocase
);

insert into cl_sscdb (sscd) values ('第一车队');
insert into cl_sscdb (sscd) values ('第二车队');
insert into cl_sscdb (sscd) values ('第三车队');
insert into cl_sygsmcb (gsmc) values ('岚拓车辆管理使用单位');
insert into userk (dm, loginuser, pd, grant1, userid, yfjejx) values ('admin', '系统管理员', '{{ADMIN_PASSWORD_HASH}}', '', '001', 0);
