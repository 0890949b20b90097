/*
 * Loads Qt's Chinese texts once at start and wraps event delivery, so the focus rules see an event
 * before its receiver does.
 */
#include "application.h"

#include "focuschain.h"
#include "platform/db/dberror.h"
#include "prompt.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

MarvoltApplication::MarvoltApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setupCommon();
}

void MarvoltApplication::setupCommon() {
    static QTranslator* tr = nullptr;
    // The pointer is set even when loading fails, so a repeated call neither retries nor installs
    // a second translator.
    if (!tr) {
        tr = new QTranslator(qApp);
        if (tr->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(tr);
    }
}

bool MarvoltApplication::notify(QObject* receiver, QEvent* event) {
    FocusChain::onEvent(receiver, event); // ">>>" buttons stay out of the Tab chain
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        // A last resort only: handlers catch their database errors themselves.
        Prompt::DbErrorBox(e);
    } catch (const std::exception& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception; the sender learns that the event was not handled.
    return false;
}
