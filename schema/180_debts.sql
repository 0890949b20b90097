-- Customer debts and their repayments. A debt carries its repaid and its
-- outstanding amount: yhkje is the sum of its repayments' hkje and
-- whkje = qkje - yhkje. Inserts write neither yhkje nor (for a repayment)
-- anything on the debt, so the sums start at 0.
create table x_khqkmxb (
  iid integer primary key autoincrement,
  zddh text collate nocase,
  sddh text collate nocase,
  khmc text collate nocase,
  zy text collate nocase,
  qkje real default 0,
  yghrq datetime,
  djrq datetime,
  czy text collate nocase,
  lxdh text collate nocase,
  sfzh text collate nocase,
  yhkje real default 0,
  whkje real default 0
);
-- A debt is found, modified and repaid by its number: one debt per number.
create unique index x_khqkmxb_zddh on x_khqkmxb(zddh);
create index x_khqkmxb_khmc on x_khqkmxb(khmc, djrq);
create index x_khqkmxb_khmc_lxdh on x_khqkmxb(khmc, lxdh, djrq);
-- The debt statistics read every customer's debts of a date range.
create index x_khqkmxb_djrq on x_khqkmxb(djrq);

create table x_hkb (
  iid integer primary key autoincrement,
  zddh text collate nocase,
  sddh text collate nocase,
  qkdh text collate nocase,
  zy text collate nocase,
  hkje real default 0,
  djrq datetime,
  czy text collate nocase,
  lxdh text collate nocase,
  khmc text collate nocase,
  sfzh text collate nocase
);
-- A repayment is deleted by its number: one repayment per number.
create unique index x_hkb_zddh on x_hkb(zddh);
create index x_hkb_qkdh on x_hkb(qkdh, djrq);
create index x_hkb_khmc_lxdh on x_hkb(khmc, lxdh, djrq);

-- Summary texts offered to debts and repayments.
create table x_zyb (
  iid integer primary key autoincrement,
  zymc text collate nocase
);
create index x_zyb_zymc on x_zyb(zymc);

-- What each customer still owes, per statistics run: every run keeps its rows
-- under its own key (runid), so runs of several operators never meet. cjsj is
-- the time a row was written: the start-up removes rows a killed program left.
create table x_khqkb (
  iid integer primary key autoincrement,
  runid text,
  khmc text collate nocase,
  lxdh text collate nocase,
  yqkje real default 0,
  cjsj datetime default (datetime('now','localtime'))
);
create index x_khqkb_runid on x_khqkb(runid, iid);
create index x_khqkb_cjsj on x_khqkb(cjsj);
