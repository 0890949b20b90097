#pragma once
#include <QApplication>

// The application object: an error that a handler leaves unhandled reaches the
// operator as an error box with its text and ends that handler only.
class MarvoltApplication : public QApplication {
public:
    MarvoltApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Fonts, Chinese translations of Qt's own buttons, application name.
    static void setupCommon();
};
