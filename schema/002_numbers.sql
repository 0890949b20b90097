-- The highest serial ever issued per number stem: a document number's prefix,
-- day (yymmdd) and user ID, "sqdh" for request numbers, "jf_qyb.ID" for the
-- region tree. It only grows, and a number is claimed in the transaction that
-- stores its record, so the number of a deleted record is never issued again:
-- whatever still refers to it (top-ups, vehicles, repayments) cannot move to a
-- new record.
create table x_djhjsb (
  iid integer primary key autoincrement,
  qz text collate nocase not null,
  lsh integer not null default 0
);
create unique index x_djhjsb_qz on x_djhjsb(qz);
