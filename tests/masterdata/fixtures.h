#pragma once
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Tables of windows built elsewhere that the pick lists read; made only in the
// test database, with the columns the pick lists show.
inline void CreatePickedTables(TestEnv &env) {
    const char *ddl[] = {
        "create table if not exists cl_bmb (iid integer primary key autoincrement, pyzjh text collate nocase,"
        " bmmc text collate nocase, fzr text collate nocase, tell text collate nocase, bz text collate nocase)",
        "create table if not exists cl_jsyb (iid integer primary key autoincrement, Pyzjh text collate nocase,"
        " Ygxm text collate nocase, Bmmc text collate nocase, jsyzh text collate nocase, Fzrq datetime, Yxqx real,"
        " Zjcx text collate nocase, Fzjg text collate nocase, Jl real, Nsdq datetime, bz text collate nocase,"
        " zw text, Xb text, Csrq text, Mz text, jg text, Sfzh text, Xl text, Byxx text, Tell text, Sjhm text,"
        " Email text, Addr text, Rzrq datetime)",
        "create table if not exists cl_ygb (iid integer primary key autoincrement, pyzjh text collate nocase,"
        " Ygxm text collate nocase, Bmmc text collate nocase)",
        "create table if not exists cl_gbxxb (iid integer primary key autoincrement, pyzjh text collate nocase,"
        " Xm text collate nocase, Zw text, Xb text, Mz text, Jg text, Tell text, Sjhm text, Addr text)",
        "create table if not exists cl_ykxxb (iid integer primary key autoincrement, Ykbh text collate nocase,"
        " Fkrq datetime, Jsr text collate nocase, Ykdw text collate nocase, Dqye real default 0,"
        " bz text collate nocase)",
        "create table if not exists cl_pjb (iid integer primary key autoincrement, pjbm text collate nocase,"
        " Pyzjh text collate nocase, Pjmc text collate nocase, Xhgg text collate nocase, Jldw text collate nocase,"
        " Dj real default 0)",
    };
    for (const char *s : ddl)
        env.exec(QString::fromUtf8(s));
}

// Gives a widget the keyboard focus as a click would (focus events included).
inline void FocusOn(QWidget *w) {
    QWidget *win = w->window();
    win->show();
    QApplication::setActiveWindow(win);
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Makes a shown dialog the active window, as the operator sees it.
inline void Activate(QWidget *w) {
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

inline void PressEnter(QWidget *w) {
    QTest::keyClick(w, Qt::Key_Return);
}
