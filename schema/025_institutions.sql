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
