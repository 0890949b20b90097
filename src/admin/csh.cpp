/*
 * Empties the program's data tables after a confirmation and shows the progress in a bar. The work
 * is driven by kSteps: BitBtn1Click walks it in order inside one transaction, asks tableExists
 * about a table and lets empty() delete its rows. EmptiedTables gives the same list to callers.
 * The global Formcsh refers to the open window and is reset when that window closes or is
 * destroyed.
 */
#include "csh.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormcsh* Formcsh = nullptr;

namespace {
// The tables emptied, in order; `progress` is what the bar shows after the
// statement. The four debt tables go together: the first that fails (or is not
// there) ends that group and the initialisation carries on.
struct Step {
    // Goes into the delete statement as plain text, so it must be a fixed name from kSteps.
    const char* table;
    // -1 leaves the bar where it is.
    int progress;
    bool debt;
};
const Step kSteps[] = {
    {"cl_bmb", -1, false},     {"cl_bsjb", -1, false},     {"cl_bxdqb", -1, false}, {"cl_bxjlb", 10, false},
    {"cl_bydqb", -1, false},   {"cl_ccdjb", -1, false},    {"cl_cldab", -1, false}, {"cl_cltpb", -1, false},
    {"cl_fylbb", 30, false},   {"cl_gbxxb", -1, false},    {"cl_gfdqb", -1, false}, {"cl_gfglb", -1, false},
    {"cl_bmb", 60, false},     {"cl_hcdjb", -1, false},    {"cl_jsyb", -1, false},  {"cl_jsytpb", -1, false},
    {"cl_jyjlb", -1, false},   {"cl_jzdqb", -1, false},    {"cl_njdqb", -1, false}, {"cl_pjb", 70, false},
    {"cl_sgb", -1, false},     {"cl_sgzpb", -1, false},    {"cl_srgl", -1, false},  {"cl_sscdb", -1, false},
    {"cl_sygsmcb", -1, false}, {"cl_tmpxhmxb", -1, false}, {"cl_wbjlb", -1, false}, {"cl_wbpjb", -1, false},
    {"cl_wbqcb", -1, false},   {"cl_wldwb", -1, false},    {"cl_wzjlb", 80, false}, {"cl_xhmxb", -1, false},
    {"cl_xtbmb", -1, false},   {"cl_ycsqb", -1, false},    {"cl_ygb", -1, false},   {"cl_yjjlb", 95, false},
    {"cl_ykczb", -1, false},   {"x_zyb", -1, true},        {"x_khqkmxb", -1, true}, {"x_khqkb", -1, true},
    {"x_hkb", -1, true},       {"cl_ykxxb", 100, false},
};

// Compares names without regard to case, as SQLite does for table names. Views do not count. The
// query is closed before returning because empty() uses the same qcsh object.
bool tableExists(const char* table) {
    db::Query* q = dbhouse->qcsh;
    q->OpenWith(QStringLiteral("select count(*) as n from sqlite_master where type='table' and lower(name)=lower(:t)"),
                {{QStringLiteral("t"), QLatin1String(table)}});
    const bool there = q->FieldByName(QStringLiteral("n")).AsInteger() > 0;
    q->Close();
    return there;
}

// Removes the rows only; the table and its definition stay.
void empty(const char* table) {
    dbhouse->qcsh->ExecWith(QStringLiteral("delete from ") + QLatin1String(table));
}
} // namespace

// Names come in step order with repeats kept, so cl_bmb appears twice.
QStringList TFormcsh::EmptiedTables() {
    QStringList l;
    for (const Step& s : kSteps)
        l << QLatin1String(s.table);
    return l;
}

TFormcsh::TFormcsh(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Formcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));
    // The window frees itself on close, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Image1 = make<QLabel>(this, "Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    auto* warn = new QVBoxLayout;
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("注意："));
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("系统如果被初始化，则原有的"));
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("数据将被清空，且不可恢复！"));
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setStyleSheet(QStringLiteral("color: red; font-size: 14pt;"));
        warn->addWidget(l);
    }
    top->addWidget(Image1);
    top->addLayout(warn, 1);
    v->addLayout(top);
    pg1 = make<QProgressBar>(this, "pg1");
    pg1->setRange(0, 100);
    pg1->setValue(0);
    v->addWidget(pg1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("初始化"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("返回"));
    buttons->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    v->addStretch();

    connect(BitBtn1, &QPushButton::clicked, this, &TFormcsh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormcsh::BitBtn2Click);
}

TFormcsh::~TFormcsh() {
    // Covers a window destroyed without being closed, for instance along with its parent. The
    // comparison keeps an older window from clearing the pointer to a newer one.
    if (Formcsh == this)
        Formcsh = nullptr;
}

void TFormcsh::closeEvent(QCloseEvent* e) {
    // Deletion on close happens later, from the event loop; clearing the pointer now keeps others
    // from reaching a window that is on its way out.
    if (Formcsh == this)
        Formcsh = nullptr;
    QWidget::closeEvent(e);
}

void TFormcsh::BitBtn1Click() {
    // Any answer but Yes leaves the data untouched.
    if (Prompt::Box(QStringLiteral("您确定要初始化吗？"), QStringLiteral("提示"), Prompt::Buttons::YesNo) !=
        Prompt::mrYes)
        return;
    pg1->setRange(0, 100);
    // All tables are emptied or none: a failure rolls back what was emptied
    // before it. A table this database does not hold is passed over.
    const bool done = Prompt::Guarded([&] {
        db::Transaction t;
        // Once set, the remaining debt steps are skipped. If x_khqkmxb is missing, x_khqkb and
        // x_hkb are left alone, the rows already deleted from x_zyb stay deleted, and cl_ykxxb is
        // still emptied.
        bool debtDone = false;
        for (const Step& s : kSteps) {
            if (s.debt) {
                if (!debtDone) {
                    try {
                        if (tableExists(s.table))
                            empty(s.table);
                        else
                            debtDone = true;
                    } catch (const db::DbError& e) {
                        // A debt table this database lacks ends the debt steps; a
                        // full, read-only or locked file ends the whole run.
                        if ((e.code() & 0xff) != 1) // SQLITE_ERROR
                            throw;
                        // The low byte of an extended SQLite code is its primary code: 266, a read
                        // error, gives 10 and is thrown on, while a plain 1 ends up here.
                        debtDone = true;
                    }
                }
            } else if (tableExists(s.table)) {
                empty(s.table);
            }
            if (s.progress >= 0) {
                pg1->setValue(s.progress);
                // The loop does not return to the event loop, so the bar has to be drawn at once
                // to be seen moving.
                pg1->repaint();
            }
        }
        // Reached only when no step threw. The bar already shows 100 by then, so the commit is
        // what makes the emptying final.
        t.commit();
    });
    // After a failure the bar goes back to 0 and the completion message is not shown.
    if (!done) {
        pg1->setValue(0);
        return;
    }
    Prompt::Box(QStringLiteral("系统初始化完毕!"), QStringLiteral("系统提示"), Prompt::Buttons::Ok,
                Prompt::Icon::Information);
    pg1->setValue(0);
}

void TFormcsh::BitBtn2Click() {
    // Goes through closeEvent, which resets Formcsh.
    close();
}
