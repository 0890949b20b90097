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
