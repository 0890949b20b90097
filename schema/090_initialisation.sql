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
