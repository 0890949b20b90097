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
