#pragma once
// The menu commands' opening of a list window: once, maximised in the MDI area
// when it is created (an open one comes to the front as it is).
#include "core/kit/listwindow.h"

#include <QMdiSubWindow>

template <class T> T* ShowMaximised(T*& instance) {
    const bool created = !instance;
    ShowSingle(instance);
    if (created)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(instance->parentWidget()))
            sub->showMaximized();
    return instance;
}
