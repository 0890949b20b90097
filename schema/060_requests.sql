-- Vehicle-use requests: filed, approved (or withdrawn), dispatched, closed.
-- The request number sqdh is one above the largest stored and the largest
-- ever issued (counter "sqdh" of x_djhjsb); every update and delete of a
-- request names it.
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
