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
