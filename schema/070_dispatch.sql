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
  srbz text collate nocase default '否',
  -- the owner kind: the table of the source record (riid or djh), since the
  -- counters of different source tables overlap
  lyb text collate nocase default ''
);
create index cl_xhmxb_source on cl_xhmxb(riid, Fylb);
create index cl_xhmxb_djh on cl_xhmxb(djh);
create index cl_xhmxb_fsrq on cl_xhmxb(Fsrq);
create index cl_xhmxb_cphm on cl_xhmxb(Cphm);
-- Cost and income statistics ask for one kind (srbz) over a date range: the
-- range is served within the kind, not by a walk over all lines of that kind,
-- and the plate, category and amount they group and add come with it.
create index cl_xhmxb_srbz_fsrq on cl_xhmxb(srbz, Fsrq, Cphm, Fylb, Je);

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
