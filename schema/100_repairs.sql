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
-- Parts lines and repair orders are read by date range.
create index cl_wbpjb_djrq on cl_wbpjb(djrq);
create index cl_wbjlb_sxrq on cl_wbjlb(Sxrq);

-- The lines of the order open in a pick-up window; runkey names the window run
-- that owns them (several windows and program instances share the table).
create table cl_wbpjbls (
  iid integer primary key autoincrement,
  runkey text default '',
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
create index cl_wbpjbls_runkey on cl_wbpjbls(runkey);
