/*
 * Ties the main window's menu items and buttons to windows known here only by class name. The
 * installers first store an opener for each class in WindowRegistry; a command then closes other
 * forms and asks the registry for its class, so construction happens in the opener.
 * InstallMainCommands walks a table for the plain cases and wires by hand those with extra steps,
 * such as the leave pass. RegisterAllWindows does the registration alone, without a main window. A
 * class name must be spelt the same here and in the installer's set call.
 */
#include "commands.h"

#include "core/forms.h"
#include "core/leave.h"
#include "core/windowregistry.h"
#include "mainform.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

namespace {
// All three kinds close other forms first; they differ in the closing function used and in the
// owner handed to the opener. Single and SingleBoardKept pass null, Modal passes the main window.
// Whether the window really runs modally is settled by its registered opener, not by this value.
enum class Kind { Single, SingleBoardKept, Modal };
struct MenuCommand {
    const char* item;
    const char* window;
    Kind kind;
};
// What each menu item opens and how.
const QList<MenuCommand>& MenuCommands() {
    // Built once, on the first call, and shared after that. The kind matters to the opener: s_ccgl
    // is Modal, so TFormqcgl's opener sees a TFormmain as owner and empties the plate. s_clztt and
    // s_bsjgl have no row because they also run CloseExpiredLeave.
    static const QList<MenuCommand> t = {
        {"s_bmmcgl", "TFormbmmc", Kind::Single},       {"N22", "TFormkhgl", Kind::Single},
        {"s_cldagl", "TFormcldacx", Kind::Single},     {"s_gbxxsz", "TFormgbcx", Kind::Single},
        {"s_bmxxsz", "TFormgsbmcx", Kind::Single},     {"s_ygxx", "TFormygcx", Kind::Single},
        {"s_jsyxx", "TFormjsycx", Kind::Single},       {"s_wldwxx", "TFormwlcx", Kind::Single},
        {"s_ykxx", "TFormykxx", Kind::Single},         {"s_ykcz", "TFormykczcx", Kind::Single},
        {"s_pjxx", "TFormpjcx", Kind::Single},         {"s_sqdlr", "TFormycsq", Kind::Modal},
        {"s_sqdgl", "TFormycsqcx", Kind::Single},      {"s_ccdj", "TFormcjcx", Kind::Single},
        {"s_jygl", "TFormjyjlcx", Kind::Single},       {"s_bxjl", "TFormbxcx", Kind::Single},
        {"s_njjl", "TFormnjcx", Kind::Single},         {"s_wxby", "TFormwbcx", Kind::Single},
        {"s_ccgl", "TFormqcgl", Kind::Modal},          {"s_gfgl", "TFormgfglcx", Kind::Single},
        {"s_wzjl", "TFormwzjlcx", Kind::Single},       {"s_sgjl", "TFormsgcx", Kind::Single},
        {"N19", "TFormebcx", Kind::Single},            {"N21", "TFormqtgl", Kind::Single},
        {"ETC1", "TFormetcgl", Kind::Single},          {"s_srgl", "TFormsrcx", Kind::Single},
        {"s_dqtx", "TFormdqts", Kind::Single},         {"s_clfymxcx", "TFormxhmxcx", Kind::Single},
        {"s_clfyhztj", "TFormfyhzcx", Kind::Single},   {"s_ycbmtj", "TFormycbmtj", Kind::Single},
        {"s_clcctj", "TFormclcctj", Kind::Single},     {"s_clccmxcx", "TFormccmxcx", Kind::Single},
        {"s_bmycmxcx", "TFormbmycmx", Kind::Single},   {"s_clyhtj", "TFormcyhtj", Kind::Single},
        {"s_bsjcx", "TFormbsjtj", Kind::Single},       {"s_clsrcx", "TFormsrtj", Kind::Single},
        {"s_cllrtj", "TFormsrlrtj", Kind::Single},     {"s_jsybtcx", "TFormjsybttj", Kind::Single},
        {"s_jsycctj", "TFormjsycctj", Kind::Single},   {"s_jsyccmxcx", "TFormjsyccmx", Kind::Single},
        {"N16", "TFormcljytj", Kind::Single},          {"N17", "TFormkjytj", Kind::Single},
        {"N8", "TFormpjtj", Kind::Single},             {"s_czygl", "Tuserfm", Kind::Single},
        {"s_sqgl", "Tyhsqglfm", Kind::Single},         {"s_sjbf", "TFormxtbf", Kind::Single},
        {"s_csh", "TFormcsh", Kind::Single},           {"N4", "TFormzxbz", Kind::Single},
        {"N6", "TFormsygsmc", Kind::Modal},            {"N14", "TFormdyzl", Kind::Modal},
    };
    return t;
}
} // namespace

// Null works here because the installers either ignore the main window or, as in
// InstallFuelCardCommands, test it before use. InstallMainCommands repeats this list, so a new
// installer belongs in both.
void RegisterAllWindows() {
    InstallAdminCommands(nullptr);
    InstallCodeCommands(nullptr);
    InstallPeopleCommands(nullptr);
    InstallDriverCommands(nullptr);
    InstallFuelCardCommands(nullptr);
    InstallInstitutionCommands(nullptr);
    InstallVehicleCommands(nullptr);
    InstallReminderCommands(nullptr);
    InstallVehicleUseACommands(nullptr);
    InstallVehicleUseBCommands(nullptr);
    InstallVehicleUseCCommands(nullptr);
    InstallInspectionCommands(nullptr);
    InstallStatsCommands(nullptr);
    InstallStats2Commands(nullptr);
    InstallStats3Commands(nullptr);
    InstallItemCommands(nullptr);
    InstallIncidentCommands(nullptr);
    InstallEtcCommands(nullptr);
    InstallRepairCommands(nullptr);
    InstallLeaveFeeCommands(nullptr);
    InstallDebtCommands(nullptr);
}

// Needs a real main window whose buttons already exist, since the code below connects them
// directly.
void InstallMainCommands(TFormmain* m) {
    InstallAdminCommands(m);
    InstallCodeCommands(m);
    InstallPeopleCommands(m);
    InstallDriverCommands(m);
    InstallFuelCardCommands(m);
    InstallInstitutionCommands(m);
    InstallVehicleCommands(m);
    InstallReminderCommands(m);
    InstallVehicleUseACommands(m);
    InstallVehicleUseBCommands(m);
    InstallVehicleUseCCommands(m);
    InstallInspectionCommands(m);
    InstallStatsCommands(m);
    InstallStats2Commands(m);
    InstallStats3Commands(m);
    InstallItemCommands(m);
    InstallIncidentCommands(m);
    InstallEtcCommands(m);
    InstallRepairCommands(m);
    InstallLeaveFeeCommands(m);
    InstallDebtCommands(m);

    const QList<MenuCommand>& cmds = MenuCommands();
    for (const MenuCommand& c : cmds) {
        const QString cls = QLatin1String(c.window);
        switch (c.kind) {
        case Kind::Single:
            // cls is captured by value because the command runs long after the loop variable c is
            // gone. For s_ykxx it closes the other forms, then opens TFormykxx.
            m->setCommand(QLatin1String(c.item), [cls] {
                CloseOtherForms();
                WindowRegistry::open(cls, nullptr);
            });
            break;
        case Kind::SingleBoardKept:
            m->setCommand(QLatin1String(c.item), [cls] {
                CloseOtherFormsExceptStatus();
                WindowRegistry::open(cls, nullptr);
            });
            break;
        case Kind::Modal:
            m->setCommand(QLatin1String(c.item), [cls, m] {
                CloseOtherForms();
                WindowRegistry::open(cls, m);
            });
            break;
        }
    }
    // The status board shows the vehicles freed by leave that has ended.
    m->setCommand(QStringLiteral("s_clztt"), [] {
        CloseExpiredLeave();
        CloseOtherFormsExceptStatus();
        WindowRegistry::open(QStringLiteral("TFormftgl"), nullptr);
    });
    // The leave list opens first; the pass runs afterwards.
    m->setCommand(QStringLiteral("s_bsjgl"), [] {
        CloseOtherForms();
        WindowRegistry::open(QStringLiteral("TFormbsjcx"), nullptr);
        CloseExpiredLeave();
    });
    // click() runs the slot connected below. Qt ignores it on a disabled button, so disabling
    // BitBtn1 also stops N11.
    m->setCommand(QStringLiteral("N11"), [m] { m->BitBtn1->click(); });
    m->setCommand(QStringLiteral("N12"), [m] { m->BitBtn2->click(); });
    QObject::connect(m->BitBtn1, &QPushButton::clicked, m, [] {
        CloseOtherFormsExceptStatus();
        WindowRegistry::open(QStringLiteral("TFormkhqkcx"), nullptr);
    });
    QObject::connect(m->BitBtn2, &QPushButton::clicked, m, [] {
        CloseOtherFormsExceptStatus();
        WindowRegistry::open(QStringLiteral("TFormqktj"), nullptr);
    });
    // Takes the same steps as the N22 row; unlike the two buttons above, it calls the plain
    // CloseOtherForms.
    QObject::connect(m->BitBtn3, &QPushButton::clicked, m, [] {
        CloseOtherForms();
        WindowRegistry::open(QStringLiteral("TFormkhgl"), nullptr);
    });
    m->setCommand(QStringLiteral("s_tc"), [m] { m->s_tcClick(); });
    m->setCommand(QStringLiteral("N9"), [m] { m->N9Click(); });

    // Shortcut buttons: a gated button tests its menu item's Enabled first.
    auto clicks = [m](const char* item) {
        // The action is looked up at each click, and a name without an action does nothing. Only
        // the pointer to item is kept, so callers must pass a string literal or other text that
        // outlives the button.
        return [m, item] {
            if (QAction* a = m->menuItem(QLatin1String(item))) a->trigger();
        };
    };
    // Opens the window directly instead of through a menu item's command. TFormzhqkcx needs this,
    // as no menu command here opens it. The rule about the text's lifetime holds for cls too.
    auto single = [](const char* cls) {
        return [cls] {
            CloseOtherForms();
            WindowRegistry::open(QLatin1String(cls), nullptr);
        };
    };
    // Repeats the steps of the s_clztt command, so a change to one has to be made in the other.
    m->gatedButton(m->spSkinSpeedButton[1], QStringLiteral("s_clztt"), [] {
        CloseExpiredLeave();
        CloseOtherFormsExceptStatus();
        WindowRegistry::open(QStringLiteral("TFormftgl"), nullptr);
    });
    m->gatedButton(m->spSkinSpeedButton[2], QStringLiteral("s_sqdgl"), clicks("s_sqdgl"));
    m->gatedButton(m->spSkinSpeedButton[3], QStringLiteral("s_wzjl"), clicks("s_wzjl"));
    // Buttons 4 and 6 both end at TFormbxcx under the same gate: this one opens it directly,
    // button 6 by triggering s_bxjl.
    m->gatedButton(m->spSkinSpeedButton[4], QStringLiteral("s_bxjl"), single("TFormbxcx"));
    m->gatedButton(m->spSkinSpeedButton[5], QStringLiteral("s_njjl"), clicks("s_njjl"));
    m->gatedButton(m->spSkinSpeedButton[6], QStringLiteral("s_bxjl"), clicks("s_bxjl"));
    m->gatedButton(m->spSkinSpeedButton[7], QStringLiteral("s_dqtx"), clicks("s_dqtx"));
    m->gatedButton(m->spSkinSpeedButton[8], QStringLiteral("s_clfymxcx"), clicks("s_clfymxcx"));
    m->gatedButton(m->spSkinSpeedButton[9], QStringLiteral("s_cllrtj"), clicks("s_cllrtj"));
    m->gatedButton(m->spSkinSpeedButton[10], QStringLiteral("s_jsyccmxcx"), clicks("s_jsyccmxcx"));
    m->gatedButton(m->spSkinSpeedButton[11], QStringLiteral("N19"), single("TFormebcx"));
    m->gatedButton(m->spSkinSpeedButton[12], QString(), single("TFormetcgl"));
    m->gatedButton(m->spSkinSpeedButton[13], QStringLiteral("s_cldagl"), single("TFormcldacx"));
    m->gatedButton(m->spSkinSpeedButton[14], QString(), single("TFormzhqkcx"));
}
