#include "commands.h"
#include "core/dbware.h"
#include "core/duerows.h"
#include "core/forms.h"
#include "core/global.h"
#include "mainform.h"
#include "platform/db/clock.h"
#include "platform/db/dberror.h"
#include "platform/db/textfmt.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/prompt.h"

#include <QTimer>
#include <exception>

namespace {

// One alert per due table, in the order of the pass; the engine counts the due rows.
struct AlertKind {
    TMSNPopUp* TFormmain::*component;
    const char* name;
    DueKind kind;
    const char* sql;
    const char* dateParam;
    const char* title;
    const char* before; // text before the count
    const char* after;  // text after the count
};

const AlertKind kAlerts[] = {
    {&TFormmain::MSNPopUp, "MSNPopUp", DueKind::Insurance,
     "select count(*) as n from cl_bxdqb where sfcl= :sfcl and dqrq<= :dqrq  ", "dqrq", "到期提示(有保险到期)",
     "到期提示:有保险到期", "条记录未处理请点击进入"},
    {&TFormmain::MSNPopUp2, "MSNPopUp2", DueKind::Maintenance,
     "select count(*) as n from cl_bydqb where sfcl= :sfcl and xcbyrq<= :dqrq  ", "dqrq", "到期提示(有保养到期)",
     "到期提示:有保养到期", "条"},
    {&TFormmain::MSNPopUp3, "MSNPopUp3", DueKind::Fee,
     "select count(*) as n from cl_gfdqb where sfcl= :sfcl and Xcjfrq<= :dqrq  ", "dqrq", "到期提示(有规费到期)",
     "有规费到期", "条"},
    {&TFormmain::MSNPopUp4, "MSNPopUp4", DueKind::Licence,
     "select count(*) as n from cl_jzdqb where sfcl= :sfcl and Nsrq<= :dqrq  ", "dqrq", "到期提示(有驾照到期)",
     "有驾照到期", "条"},
    {&TFormmain::MSNPopUp5, "MSNPopUp5", DueKind::Inspection,
     "select count(*) as n from cl_njdqb where sfcl= :sfcl and Xcnjrq<= :dqrq  ", "dqrq", "到期提示(有年检到期)",
     "有年检到期", "条"},
    {&TFormmain::MSNPopUp6, "MSNPopUp6", DueKind::SecondMaint,
     "select count(*) as n from cl_ebb where sfcl= :sfcl and dqrq<= :rq0  ", "rq0", "二保提示(有二保到期)",
     "有二保到期", "条"},
    {&TFormmain::msn7, "msn7", DueKind::Other, "select count(*) as n from x_qtdqb where sfcl= :sfcl and dqrq<= :dqrq  ",
     "dqrq", "到期提示(二级维护、评定、运输证、行驶证等)", "到期提示:有到期", "条记录未处理请点击进入"},
};

// MSNPopUpClick .. MSNPopUp6Click, msn7Click: the reminder centre on the alert's tab.
void AlertClick(TMSNPopUp* popup, DueKind kind) {
    if (kind == DueKind::SecondMaint) {
        popup->ClosePopUps();
        CloseOtherForms();
    } else {
        CloseOtherForms();
        popup->ClosePopUps();
    }
    try {
        ReminderCentre::openOn(kind, nullptr);
    } catch (...) {
        // An error while opening the centre is swallowed: the alert has done its part.
    }
}

} // namespace

void CreateAlertComponents(TFormmain* main) {
    for (const AlertKind& a : kAlerts) {
        auto* p = new TMSNPopUp(main);
        p->setObjectName(QLatin1String(a.name));
        main->*(a.component) = p;
        const DueKind kind = a.kind;
        QObject::connect(p, &TMSNPopUp::OnClick, main, [kind](TMSNPopUp* sender) { AlertClick(sender, kind); });
    }
}

void RunAlertPass(TFormmain* main) {
    main->tgb->stop();
    int days = 0;
    // A lead-day count that is no number becomes "0", in the settings file too,
    // unless another program has stored a count there since this one read it.
    if (!TryStrToInt(GlobalSettings->StrTqs, &days) &&
        (!GlobalSettings->SaveSettings() || !TryStrToInt(GlobalSettings->StrTqs, &days))) {
        days = 0;
        GlobalSettings->SaveSetting(&TGlobal::StrTqs, QStringLiteral("0"));
    }
    const QDate limit = Clock::today().addDays(days);

    QStringList failed;
    db::Query* q = dbhouse->qtx;
    for (const AlertKind& a : kAlerts) {
        TMSNPopUp* popup = main->*(a.component);
        int n = 0;
        try {
            q->OpenWith(QString::fromUtf8(a.sql),
                        {{QStringLiteral("sfcl"), QStringLiteral("否")}, {QLatin1String(a.dateParam), limit}});
            n = q->FieldByName(QStringLiteral("n")).AsInteger();
            q->Close();
        } catch (const db::DbError& e) {
            // One damaged table must not silence the reminders of the others.
            q->Close();
            failed << QString::fromUtf8(a.title) + QStringLiteral("：") + e.message();
            continue;
        }
        try {
            popup->Text.clear();
            if (n > 0) {
                popup->Height = 300;
                popup->Width = 400;
                popup->TextAlignment = Qt::AlignLeft;
                popup->Title = QString::fromUtf8(a.title);
                popup->Text = QString::fromUtf8(a.before) + QString::number(n) + QString::fromUtf8(a.after) +
                              QStringLiteral("\r\n\r\n");
                popup->TimeOut = 900000000;
                popup->ShowPopUp();
            }
        } catch (const std::exception&) {
            // A failure to show one alert is ignored; the pass goes on.
        }
    }
    if (!failed.isEmpty())
        Prompt::ErrorBox(QStringLiteral("以下到期提示未能统计：\n") + failed.join(QLatin1Char('\n')));
}
