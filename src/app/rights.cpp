#include "commands.h"
#include "core/dbware.h"
#include "mainform.h"

#include <QAction>
#include <QMenu>
#include <QSet>

void ApplyRights(TFormmain* main) {
    db::Query* pub = dbhouse->pub;
    pub->OpenWith(QStringLiteral("select * from yhqxb where loginuser=:tjq1"),
                  {{QStringLiteral("tjq1"), CurrentOperatorCode}});
    // Every item under the first six menus goes off; the help menu keeps its design.
    QStringList tops = main->topMenuNames();
    tops.removeAll(QStringLiteral("About"));
    for (const QString& top : tops)
        for (const QString& item : main->itemNames(top))
            main->setItemEnabled(item, false);
    for (pub->First(); !pub->Eof(); pub->Next()) {
        const QString f = pub->FieldByName(QStringLiteral("funcename")).AsString();
        for (const QString& top : tops) {
            if (f == top)
                main->topMenu(top)->menuAction()->setEnabled(true);
            for (const QString& item : main->itemNames(top))
                if (item == f)
                    main->setItemEnabled(item, true);
        }
    }
    pub->Close();
    for (const char* n : {"s_ykgl", "s_ycsq", "s_tc"})
        main->setItemEnabled(QLatin1String(n), true);
    main->topMenu(QStringLiteral("m_tcgl"))->menuAction()->setEnabled(true);
    // The pass runs within each login attempt, before the attempt is decided: the
    // window stays closed for work until the login has succeeded.
    if (LoginOk)
        main->openForOperator();
    else
        main->applyLock();
}
