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
