#pragma once
#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

// Windows are built in code: every named widget gets its objectName together
// with its parent, so tests find it by the component name.
template <class W>
W* make(QWidget* parent, const char* name) {
    W* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

template <class W>
W* make(QWidget* parent, const char* name, const QString& text) {
    W* w = make<W>(parent, name);
    w->setText(text);
    return w;
}

// A widget of a window found by its component name (nullptr when absent).
template <class W = QWidget>
W* child(const QObject* window, const char* name) {
    return window->findChild<W*>(QLatin1String(name));
}
