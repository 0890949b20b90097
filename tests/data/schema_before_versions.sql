-- schema/001_core.sql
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

-- schema/005_rights.sql
-- Menu lists offered for granting, the super user's starting rights, and the
-- rules that keep operators and their rights rows together.
--
-- fcd/scd name the gated menus of the main menu and their items. Separators and
-- items hidden in the menu are not offered (a right on them would change nothing
-- the operator can see); neither are the exit menu (always enabled) and the help
-- menu (never gated).

insert into fcd (ownerename, ownercname) values ('m_jcsjgl', '基础数据管理');
insert into fcd (ownerename, ownercname) values ('m_rccl', '日常处理');
insert into fcd (ownerename, ownercname) values ('m_dqgl', '到期管理');
insert into fcd (ownerename, ownercname) values ('m_cxcjbb', '查询统计报表管理');
insert into fcd (ownerename, ownercname) values ('m_xtwh', '系统维护');

insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_bmmcgl', '编码名称管理');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 'N22', '行政或事业单位名称设置');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_cldagl', '车辆档案管理');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_gbxxsz', '贵宾信息设置');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_bmxxsz', '部门信息设置');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_ygxx', '员工信息');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_jsyxx', '驾驶员信息');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_wldwxx', '往来单位信息');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_ykxx', '油卡信息');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_ykcz', '油卡充值');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_pjxx', '配件信息管理');

insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_clztt', '车辆状态图');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_sqdlr', '申请单录入');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_sqdgl', '申请单管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_ccdj', '出车登记');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_jygl', '加油管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_bxjl', '保险记录');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_njjl', '年检记录');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_wxby', '维修保养查询');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_gfgl', '规费管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_wzjl', '违章记录');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_sgjl', '事故记录');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 's_bsjgl', '病事假管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 'N19', '二保管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 'N21', '其它项目提醒管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 'N11', '欠款还款管理');
insert into scd (ownerename, funcename, funccname) values ('m_rccl', 'N12', '欠款余额查询');

insert into scd (ownerename, funcename, funccname) values ('m_dqgl', 's_dqtx', '到期提醒');

insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clfymxcx', '车辆费用明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clfyhztj', '车辆费用汇总统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_ycbmtj', '用车部门统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clcctj', '车辆出车统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clccmxcx', '车辆出车明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_bmycmxcx', '部门用车明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clyhtj', '车辆油耗统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_bsjcx', '病事假查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_clsrcx', '车辆收入查询统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_cllrtj', '车辆利润统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_jsybtcx', '驾驶员补贴查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_jsycctj', '驾驶员出车统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 's_jsyccmxcx', '驾驶员出车明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 'N16', '车辆加油统计');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 'N17', '卡加油统计(给车加油统计)');
insert into scd (ownerename, funcename, funccname) values ('m_cxcjbb', 'N8', '维修配件统计');

insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 's_czygl', '操作员管理');
insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 's_sqgl', '操作授权管理');
insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 's_sjbf', '数据备份恢复');
insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 's_csh', '系统初始化');

-- One right per operator and menu item: a grant replaces, never doubles.
create unique index yhqxb_user_func on yhqxb(loginuser, funcename);

-- The shipped super user may use every item offered.
insert into yhqxb (loginuser, funcename, funccname) select 'admin', ownerename, ownercname from fcd;
insert into yhqxb (loginuser, funcename, funccname) select 'admin', funcename, funccname from scd;

-- The super user's row stays, under its own code.
create trigger userk_keep_admin before delete on userk
when old.dm = 'admin'
begin
  select raise(abort, '超级用户，不能删除!');
end;

create trigger userk_keep_admin_code before update of dm on userk
when old.dm = 'admin' and new.dm is not 'admin'
begin
  select raise(abort, '超级用户不能修改！');
end;

-- Rights belong to the operator: they go with a deleted operator (so a later
-- operator given the same code starts without them) and follow a changed code.
create trigger userk_drop_rights after delete on userk
begin
  delete from yhqxb where loginuser = old.dm;
end;

create trigger userk_move_rights after update of dm on userk
when new.dm is not old.dm
begin
  update yhqxb set loginuser = new.dm where loginuser = old.dm;
end;

-- schema/010_vehicles.sql
-- Vehicle file.
create table cl_cldab (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Clpp text collate nocase,
  Clxh text collate nocase,
  Clys text collate nocase,
  Cllx text collate nocase,
  Zzd real default 0,
  Zws real default 0,
  Clyh real default 0,
  Cslc real default 0,
  Fdjh text collate nocase,
  Cjh text collate nocase,
  Gysmc text collate nocase,
  Gmjg real default 0,
  Gmrq datetime,
  Jsyxm text collate nocase,
  Ssbm text collate nocase,
  Dqzt text collate nocase,
  Sscz text collate nocase,
  Czsjhm text collate nocase,
  Sscd text collate nocase,
  Ykbh text collate nocase,
  Bz text collate nocase,
  Sfty text collate nocase default '否',
  sclc real default 0,
  lb text collate nocase,
  id integer,
  pid integer,
  caption2 text collate nocase,
  jiid integer,
  fid integer,
  fid2 integer,
  fid3 integer,
  fid4 integer,
  fid5 integer,
  fid6 integer,
  fid7 integer,
  fid8 integer,
  dwmc text collate nocase,
  zgbm text collate nocase,
  zrs integer,
  cjrs integer,
  kjrs integer,
  gzrs integer,
  cls integer,
  sycls integer,
  dwdjh text collate nocase,
  dwlxdh text collate nocase,
  ccje text collate nocase,
  sclcr real default 0,
  ftjrs integer
);
create index cl_cldab_cphm on cl_cldab(Cphm);

-- schema/012_vehicle_pictures.sql
-- Vehicle pictures: any number of JPEG pictures per plate, listed in iid order.
create table cl_cltpb (
  iid integer primary key autoincrement,
  cphm text collate nocase,
  tpmc text collate nocase,
  cltp blob
);
create index cl_cltpb_cphm on cl_cltpb(cphm);

-- schema/020_codes.sql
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

-- schema/022_people.sql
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

-- schema/024_fuelcards.sql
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

-- schema/025_institutions.sql
-- Region tree of the institutions. The root "所有" is not a row: it has the
-- id 0, so the top-level regions are the rows whose PID is 0.
create table jf_qyb (
  ID integer not null,
  PID integer not null default 0,
  Caption2 text collate nocase,
  kmh text collate nocase,
  kmm text collate nocase
);
create index jf_qyb_id on jf_qyb(ID);
create index jf_qyb_pid on jf_qyb(PID);

-- Institutions that hold vehicles, filed under one node of the region tree
-- (jiid) with that node's ancestors (fid .. fid8, 0 above the root).
create table jf_dwmcb (
  iid integer primary key autoincrement,
  dwmc text collate nocase,
  pyzjh text collate nocase,
  rs integer default 0,
  cls integer default 0,
  dwdz text collate nocase,
  lxr text collate nocase,
  lxdh text collate nocase,
  bzsm text collate nocase,
  lb text collate nocase,
  jiid integer default 0,
  fid integer default 0,
  fid2 integer default 0,
  fid3 integer default 0,
  fid4 integer default 0,
  fid5 integer default 0,
  fid6 integer default 0,
  fid7 integer default 0,
  fid8 integer default 0,
  zgbm text collate nocase,
  cjrs integer default 0,
  kjrs integer default 0,
  gzrs integer default 0,
  sycls integer default 0,
  dwdjh text collate nocase,
  ftjrs integer default 0,
  id integer default 0
);
create index jf_dwmcb_dwdjh on jf_dwmcb(dwdjh);
create index jf_dwmcb_jiid on jf_dwmcb(jiid);
create index jf_dwmcb_dwmc on jf_dwmcb(dwmc);

-- The institution modify updates the vehicles of one institution by dwdjh.
create index if not exists cl_cldab_dwdjh on cl_cldab(dwdjh);

-- schema/030_drivers.sql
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

-- schema/040_leave.sql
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

-- schema/050_due.sql
-- The due tables: one row per next due date of a source record. Rows are open
-- ("否") from their insert until the reminder centre marks them handled ("是").

-- Insurance expiry, one row per policy of cl_bxjlb (riid).
create table cl_bxdqb (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  Tbrq datetime,
  Tbdh text collate nocase,
  Bxzl text collate nocase,
  bxje real default 0,
  Bxgs text collate nocase,
  Sfcl text collate nocase default '否',
  Dqrq datetime,
  Jsr text collate nocase,
  bz text collate nocase,
  sscd text collate nocase,
  cxdqrq datetime
);
create index cl_bxdqb_due on cl_bxdqb(Sfcl, Dqrq);
create index cl_bxdqb_riid on cl_bxdqb(riid);

-- Next maintenance, one row per pick-up with a next date (riid by vehicle, djh by order).
create table cl_bydqb (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  byrq datetime,
  bylb text collate nocase,
  wbje real default 0,
  xlc real default 0,
  bylc real default 0,
  Xcbylc real default 0,
  Bz text collate nocase,
  Sfcl text collate nocase default '否',
  xcbyrq datetime,
  cxxcbyrq datetime,
  Jsr text collate nocase default '',
  sscd text collate nocase,
  djh text collate nocase
);
create index cl_bydqb_due on cl_bydqb(Sfcl, xcbyrq);
create index cl_bydqb_riid on cl_bydqb(riid);
create index cl_bydqb_djh on cl_bydqb(djh);

-- Next payment of a periodic fee, one row per "周期付" payment of cl_gfglb (riid).
create table cl_gfdqb (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  jfrq datetime,
  Fymc text collate nocase,
  Fyje real default 0,
  Sfdw text collate nocase,
  Jffs text collate nocase,
  Jfzq real default 0,
  Bz text collate nocase,
  Sfcl text collate nocase default '否',
  Jsr text collate nocase,
  Xcjfrq datetime,
  cxXcjfrq datetime,
  sscd text collate nocase
);
create index cl_gfdqb_due on cl_gfdqb(Sfcl, Xcjfrq);
create index cl_gfdqb_riid on cl_gfdqb(riid);

-- Annual review of a driving licence, one row per added driver (by licence number Jsybh).
create table cl_jzdqb (
  iid integer primary key autoincrement,
  riid integer default 0,
  Jsybh text collate nocase,
  Pyzjh text collate nocase,
  Jsyxm text collate nocase,
  Nsrq datetime,
  cxNsrq datetime,
  Sjhm text collate nocase,
  Sfcl text collate nocase default '否',
  sscd text collate nocase default ''
);
create index cl_jzdqb_due on cl_jzdqb(Sfcl, Nsrq);
create index cl_jzdqb_jsybh on cl_jzdqb(Jsybh);

-- Next annual inspection, one row per inspection of cl_yjjlb (riid).
create table cl_njdqb (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  Njrq datetime,
  Xcnjrq datetime,
  cxXcnjrq datetime,
  Njh text collate nocase,
  njje real default 0,
  Cgsmc text collate nocase,
  Jsr text collate nocase,
  Sfcl text collate nocase default '否',
  sscd text collate nocase,
  bz text collate nocase
);
create index cl_njdqb_due on cl_njdqb(Sfcl, Xcnjrq);
create index cl_njdqb_riid on cl_njdqb(riid);

-- Second-level maintenance: the record is its own due row; inserts leave sfcl to its default.
create table cl_ebb (
  iid integer primary key autoincrement,
  djh text collate nocase,
  cphm text collate nocase,
  yyzh text collate nocase,
  fzrq text collate nocase,
  ywrq1 text collate nocase,
  ewrq1 text collate nocase,
  dprq1 text collate nocase,
  ywrq2 text collate nocase,
  ewrq2 text collate nocase,
  dprq2 text collate nocase,
  ywrq3 text collate nocase,
  ewrq3 text collate nocase,
  dprq3 text collate nocase,
  dqrq datetime,
  czy text collate nocase,
  bzsm text collate nocase,
  sfcl text collate nocase default '否'
);
create index cl_ebb_due on cl_ebb(sfcl, dqrq);
create index cl_ebb_djh on cl_ebb(djh);

-- Other reminder items, one row per item of x_qttxb with a due date (djh).
create table x_qtdqb (
  iid integer primary key autoincrement,
  xmmc text collate nocase,
  cphm text collate nocase,
  sscd text collate nocase,
  blrq datetime,
  dqrq datetime,
  djh text collate nocase,
  Sfcl text collate nocase default '否'
);
create index x_qtdqb_due on x_qtdqb(Sfcl, dqrq);
create index x_qtdqb_djh on x_qtdqb(djh);

-- An empty due date is no date: stored as empty text it would sort before every
-- date and count as overdue, so it becomes null (never due) whoever writes it.
create trigger cl_bxdqb_nodate_ins after insert on cl_bxdqb when new.Dqrq = '' or new.cxdqrq = ''
begin
  update cl_bxdqb set Dqrq = nullif(Dqrq, ''), cxdqrq = nullif(cxdqrq, '') where iid = new.iid;
end;
create trigger cl_bxdqb_nodate_upd after update of Dqrq, cxdqrq on cl_bxdqb when new.Dqrq = '' or new.cxdqrq = ''
begin
  update cl_bxdqb set Dqrq = nullif(Dqrq, ''), cxdqrq = nullif(cxdqrq, '') where iid = new.iid;
end;
create trigger cl_bydqb_nodate_ins after insert on cl_bydqb when new.xcbyrq = '' or new.cxxcbyrq = ''
begin
  update cl_bydqb set xcbyrq = nullif(xcbyrq, ''), cxxcbyrq = nullif(cxxcbyrq, '') where iid = new.iid;
end;
create trigger cl_bydqb_nodate_upd after update of xcbyrq, cxxcbyrq on cl_bydqb when new.xcbyrq = '' or new.cxxcbyrq = ''
begin
  update cl_bydqb set xcbyrq = nullif(xcbyrq, ''), cxxcbyrq = nullif(cxxcbyrq, '') where iid = new.iid;
end;
create trigger cl_gfdqb_nodate_ins after insert on cl_gfdqb when new.Xcjfrq = '' or new.cxXcjfrq = ''
begin
  update cl_gfdqb set Xcjfrq = nullif(Xcjfrq, ''), cxXcjfrq = nullif(cxXcjfrq, '') where iid = new.iid;
end;
create trigger cl_gfdqb_nodate_upd after update of Xcjfrq, cxXcjfrq on cl_gfdqb when new.Xcjfrq = '' or new.cxXcjfrq = ''
begin
  update cl_gfdqb set Xcjfrq = nullif(Xcjfrq, ''), cxXcjfrq = nullif(cxXcjfrq, '') where iid = new.iid;
end;
create trigger cl_jzdqb_nodate_ins after insert on cl_jzdqb when new.Nsrq = '' or new.cxNsrq = ''
begin
  update cl_jzdqb set Nsrq = nullif(Nsrq, ''), cxNsrq = nullif(cxNsrq, '') where iid = new.iid;
end;
create trigger cl_jzdqb_nodate_upd after update of Nsrq, cxNsrq on cl_jzdqb when new.Nsrq = '' or new.cxNsrq = ''
begin
  update cl_jzdqb set Nsrq = nullif(Nsrq, ''), cxNsrq = nullif(cxNsrq, '') where iid = new.iid;
end;
create trigger cl_njdqb_nodate_ins after insert on cl_njdqb when new.Xcnjrq = '' or new.cxXcnjrq = ''
begin
  update cl_njdqb set Xcnjrq = nullif(Xcnjrq, ''), cxXcnjrq = nullif(cxXcnjrq, '') where iid = new.iid;
end;
create trigger cl_njdqb_nodate_upd after update of Xcnjrq, cxXcnjrq on cl_njdqb when new.Xcnjrq = '' or new.cxXcnjrq = ''
begin
  update cl_njdqb set Xcnjrq = nullif(Xcnjrq, ''), cxXcnjrq = nullif(cxXcnjrq, '') where iid = new.iid;
end;
create trigger cl_ebb_nodate_ins after insert on cl_ebb when new.dqrq = ''
begin
  update cl_ebb set dqrq = null where iid = new.iid;
end;
create trigger cl_ebb_nodate_upd after update of dqrq on cl_ebb when new.dqrq = ''
begin
  update cl_ebb set dqrq = null where iid = new.iid;
end;
create trigger x_qtdqb_nodate_ins after insert on x_qtdqb when new.dqrq = ''
begin
  update x_qtdqb set dqrq = null where iid = new.iid;
end;
create trigger x_qtdqb_nodate_upd after update of dqrq on x_qtdqb when new.dqrq = ''
begin
  update x_qtdqb set dqrq = null where iid = new.iid;
end;

-- schema/060_requests.sql
-- Vehicle-use requests: filed, approved (or withdrawn), dispatched, closed.
-- The request number sqdh is the largest stored number plus 1; every update
-- and delete of a request names it.
create table cl_ycsqb (
  iid integer primary key autoincrement,
  sqdh integer,
  Ycbm text collate nocase,
  Ycrxm text collate nocase,
  Ycsj datetime,
  Gjys text collate nocase,
  Ycsy text collate nocase,
  scrs integer default 0,
  Todf text collate nocase,
  Sqcx text collate nocase,
  Ycbz text collate nocase,
  czy text collate nocase,
  Ldbz text collate nocase,
  Sendxx text collate nocase default '否',
  Drq datetime,
  Dqzt text collate nocase,
  sendxxsqr text collate nocase,
  ldxm text collate nocase,
  ldtyf text collate nocase,
  sfgb text collate nocase default '否'
);
create index cl_ycsqb_sqdh on cl_ycsqb(sqdh);
create index cl_ycsqb_drq on cl_ycsqb(Drq);
create index cl_ycsqb_dqzt on cl_ycsqb(Dqzt, sfgb);

-- schema/070_dispatch.sql
-- Cost ledger: one line per amount of money a record posts for a vehicle,
-- costs and income alike. A line belongs to its source record by (riid, Fylb),
-- or by djh for repair orders kept by document number.
create table cl_xhmxb (
  iid integer primary key autoincrement,
  riid integer,
  Cphm text collate nocase,
  Fsrq datetime,
  Fylb text collate nocase,
  Je real default 0,
  Jsrxm text collate nocase,
  Czy text collate nocase,
  sscd text collate nocase,
  rsqdh text collate nocase,
  djh text collate nocase,
  srbz text collate nocase default '否'
);
create index cl_xhmxb_source on cl_xhmxb(riid, Fylb);
create index cl_xhmxb_djh on cl_xhmxb(djh);
create index cl_xhmxb_fsrq on cl_xhmxb(Fsrq);
create index cl_xhmxb_cphm on cl_xhmxb(Cphm);

-- Dispatches with their return part.
create table cl_ccdjb (
  iid integer primary key autoincrement,
  sqdh integer,
  cphm text collate nocase,
  Ycbm text collate nocase,
  Ccsj datetime,
  Ycrxm text collate nocase,
  Sxry text collate nocase,
  Jsrxm text collate nocase,
  Toaddr text collate nocase,
  Ccyy text collate nocase,
  Cclc real default 0,
  Yjhcsj datetime,
  Ccbz text collate nocase,
  Czy text collate nocase,
  sscd text collate nocase,
  drq datetime,
  rsqdh text collate nocase,
  yclx text collate nocase,
  Hcsj datetime,
  wldw text collate nocase,
  Hclc real default 0,
  Bcxc real default 0,
  Ccts real default 0,
  Yfsr real default 0,
  Btbz real default 0,
  Glbt real default 0,
  Clbt real default 0,
  Jbbt real default 0,
  Glf real default 0,
  Xcf real default 0,
  Tcf real default 0,
  Jsf real default 0,
  Qtfy real default 0,
  Tcwz text collate nocase,
  Hcbz text collate nocase,
  sl real default 1
);
create index cl_ccdjb_rsqdh on cl_ccdjb(rsqdh);
create index cl_ccdjb_drq on cl_ccdjb(drq);
create index cl_ccdjb_cphm on cl_ccdjb(cphm);
create index cl_ccdjb_sqdh on cl_ccdjb(sqdh);

-- Print buffer of the dispatch sheet: the one row of the last sheet printed.
create table x_ccdyb (
  cphm text collate nocase,
  ccsj text collate nocase,
  hcsj text collate nocase,
  cclc text collate nocase,
  ycbm text collate nocase,
  ycr text collate nocase,
  sxry text collate nocase,
  jsy text collate nocase,
  ccyy text collate nocase,
  toaddr text collate nocase,
  ccbz text collate nocase,
  qtsm text collate nocase,
  drq datetime,
  czy text collate nocase,
  djh text collate nocase,
  gsmc text collate nocase
);

-- schema/080_refuelling.sql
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

-- schema/090_annual_checks_insurance.sql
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

-- schema/090_initialisation.sql
-- Tables that only the system initialisation touches: it empties them; nothing
-- else reads or writes their rows.
create table cl_hcdjb (
  iid integer primary key autoincrement,
  rsqdh text collate nocase,
  cphm text collate nocase,
  hcsj datetime,
  czy text collate nocase
);

create table cl_wbqcb (
  iid integer primary key autoincrement,
  djh text collate nocase,
  cphm text collate nocase,
  qcrq datetime,
  czy text collate nocase
);

-- schema/100_repairs.sql
-- Repair and maintenance orders: one row per send-in, completed by a pick-up.
create table cl_wbjlb (
  iid integer primary key autoincrement,
  djh text collate nocase,
  Cphm text collate nocase,
  Sflxby text collate nocase default '否',
  Xlcmc text collate nocase,
  Sxrq datetime,
  Jsr text collate nocase,
  Yjqcrq datetime,
  Sxyy text collate nocase,
  bz text collate nocase,
  sscd text collate nocase,
  wxlb text collate nocase,
  qcrq datetime,
  wbfy real,
  wblc real,
  qcbz text collate nocase,
  xcwblc real,
  xcbyrq datetime
);
create index cl_wbjlb_djh on cl_wbjlb(djh);
create index cl_wbjlb_cphm on cl_wbjlb(Cphm);

-- Repair lines: tied to their order by djh (whole-order pick-up, riid 0) or by
-- riid = the order's iid (lines kept per vehicle, no djh).
create table cl_wbpjb (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  wxxm text collate nocase,
  pjbm text collate nocase,
  Pjmc text collate nocase,
  Xhgg text collate nocase,
  dw text collate nocase,
  Dj real default 0,
  Sl real default 0,
  Clf real default 0,
  Gsf real default 0,
  Hjje real default 0,
  djrq datetime,
  djh text collate nocase
);
create index cl_wbpjb_djh on cl_wbpjb(djh);
create index cl_wbpjb_riid on cl_wbpjb(riid, cphm);

-- The lines of the order open in the pick-up window.
create table cl_wbpjbls (
  iid integer primary key autoincrement,
  riid integer default 0,
  cphm text collate nocase,
  wxxm text collate nocase,
  pjbm text collate nocase,
  Pjmc text collate nocase,
  Xhgg text collate nocase,
  dw text collate nocase,
  Dj real default 0,
  Sl real default 0,
  Clf real default 0,
  Gsf real default 0,
  Hjje real default 0,
  djrq datetime,
  djh text collate nocase
);

-- schema/110_fees.sql
-- Fee payments; each has a cost-ledger line ("规费费用") and, when periodic, a
-- row of the fee due table cl_gfdqb, both by riid = iid.
create table cl_gfglb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Fymc text collate nocase,
  Jfrq datetime,
  Jfje real default 0,
  Sfdw text collate nocase,
  Jffs text collate nocase,
  Zqsl real default 0,
  Jsr text collate nocase,
  Bz text collate nocase,
  sscd text collate nocase
);
create index cl_gfglb_jfrq on cl_gfglb(Jfrq);

-- schema/130_incidents.sql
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

-- schema/140_items.sql
-- Other reminder items: one row per thing done for a vehicle; an item with a due
-- date has its due row in x_qtdqb (same djh).
create table x_qttxb (
  iid integer primary key autoincrement,
  djh text collate nocase,
  xmmc text collate nocase,
  cphm text collate nocase,
  sscd text collate nocase,
  blrq datetime,
  dqrq datetime,
  czy text collate nocase,
  bzsm text collate nocase,
  -- the handler (经手人) named in the dialog
  jsr text collate nocase default ''
);
create index x_qttxb_djh on x_qttxb(djh);
create index x_qttxb_blrq on x_qttxb(blrq);

-- Income register; each row has one income line in the cost ledger
-- (riid = iid, Fylb = Srxm, srbz '是').
create table cl_srgl (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Srxm text collate nocase,
  Skrq datetime,
  Skje real default 0,
  Fkr text collate nocase,
  Jsr text collate nocase,
  Bz text collate nocase,
  sscd text collate nocase default '',
  czy text collate nocase
);
create index cl_srgl_skrq on cl_srgl(Skrq);
create index cl_srgl_cphm on cl_srgl(Cphm);

-- schema/150_etc.sql
-- ETC toll cards with their running balance, and the top-ups and consumption
-- that move it. Movements refer to their card by its document number djh.
create table x_etcb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  ye real default 0,
  djh text collate nocase,
  sscd text collate nocase
);
create index x_etcb_djh on x_etcb(djh);
create index x_etcb_etcbh on x_etcb(etcbh);

create table x_etcczb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  qye real default 0,
  czje real default 0,
  xye real default 0,
  djh text collate nocase,
  bzsm text collate nocase,
  sscd text collate nocase
);
create index x_etcczb_djh on x_etcczb(djh);
create index x_etcczb_drq on x_etcczb(drq);

create table x_etcxhb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  qye real default 0,
  xhje real default 0,
  xye real default 0,
  djh text collate nocase,
  bzsm text collate nocase,
  sscd text collate nocase
);
create index x_etcxhb_djh on x_etcxhb(djh);
create index x_etcxhb_drq on x_etcxhb(drq);

-- schema/160_statistics.sql
-- Cost categories offered as filters; shipped with the database, emptied by
-- the system initialisation.
create table cl_fylbb (
  iid integer primary key autoincrement,
  fylb text collate nocase
);
insert into cl_fylbb (fylb) values ('公里补贴');
insert into cl_fylbb (fylb) values ('差旅补贴');
insert into cl_fylbb (fylb) values ('加班补贴');
insert into cl_fylbb (fylb) values ('过路费');
insert into cl_fylbb (fylb) values ('洗车费');
insert into cl_fylbb (fylb) values ('停车费');
insert into cl_fylbb (fylb) values ('加水费');
insert into cl_fylbb (fylb) values ('其它费用');
insert into cl_fylbb (fylb) values ('加油费');
insert into cl_fylbb (fylb) values ('规费费用');
insert into cl_fylbb (fylb) values ('违章罚款');
insert into cl_fylbb (fylb) values ('年检费用');
insert into cl_fylbb (fylb) values ('投保费用');
insert into cl_fylbb (fylb) values ('维保费');

-- The cross table of costs: one row per vehicle, one column per category.
-- The first eight are zeroed when the row is added; the other six stay empty
-- until the vehicle has such a cost.
create table x_clfyhb (
  iid integer primary key autoincrement,
  cphm text collate nocase,
  qtfy real,
  tcfy real,
  xcfy real,
  glfy real,
  ccbt real,
  jbbt real,
  glbt real,
  jsfy real,
  jyfy real,
  gffy real,
  wzfk real,
  njfy real,
  tbfy real,
  wbfy real
);
create index x_clfyhb_cphm on x_clfyhb(cphm);

-- Income and costs per vehicle and category (costs negative) of the last
-- profit query.
create table cl_tmpxhmxb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Fylb text collate nocase,
  Je real default 0
);
create index cl_tmpxhmxb_cphm on cl_tmpxhmxb(Cphm);

-- The cost and profit statistics group the ledger's costs or income by plate
-- and category.
create index cl_xhmxb_stats on cl_xhmxb(srbz, Cphm, Fylb);

-- schema/170_status_query.sql
-- Working table of the comprehensive status query: one row per vehicle of the
-- last rebuild, emptied at the start of every rebuild.
create table cl_zhqkb (
  iid integer primary key autoincrement,
  Cphm text collate nocase,
  Clpp text collate nocase,
  Clxh text collate nocase,
  Clys text collate nocase,
  Cllx text collate nocase,
  cllx2 text collate nocase,
  cllx3 text collate nocase,
  cllx4 text collate nocase,
  cllx5 text collate nocase,
  cllxc text collate nocase,
  Zzd real default 0,
  Zws real default 0,
  Clyh real default 0,
  Cslc real default 0,
  Gmjg real default 0,
  sclc real default 0,
  Fdjh text collate nocase,
  Cjh text collate nocase,
  Gysmc text collate nocase,
  Jsyxm text collate nocase,
  Ssbm text collate nocase,
  Dqzt text collate nocase,
  Sscz text collate nocase,
  Czsjhm text collate nocase,
  Ykbh text collate nocase,
  Bz text collate nocase,
  Gmrq datetime,
  Sfty text collate nocase default '否',
  ftjrs real default 0,
  lb text collate nocase,
  caption2 text collate nocase,
  id real default 0,
  jiid real default 0,
  fid real default 0,
  fid2 real default 0,
  fid3 real default 0,
  fid4 real default 0,
  fid5 real default 0,
  fid6 real default 0,
  fid7 real default 0,
  fid8 real default 0,
  pid real,
  dwmc text collate nocase,
  zgbm text collate nocase,
  dwdjh text collate nocase,
  Sscd text collate nocase,
  zrs real default 0,
  cjrs real default 0,
  kjrs real default 0,
  gzrs real default 0,
  cls real default 0,
  sycls real default 0,
  dwlxdh text collate nocase,
  bdhm text collate nocase,
  tbrq datetime,
  bxzl text collate nocase,
  bsgs text collate nocase,
  tbje real,
  bxdqrq datetime,
  qzje real,
  cxje real,
  jsyje real,
  ckje real,
  dsje real,
  zrje real,
  qtje real,
  ccje real,
  njrq datetime,
  njje real default 0,
  njdqrq datetime
);
create index cl_zhqkb_order on cl_zhqkb(zgbm, dwmc, Cphm);

