#pragma once
#include <QObject>
#include <functional>
#include <vector>

// Test classes register themselves; the area's test program runs them all.
namespace TestRegistry {
using Factory = std::function<QObject*()>;
std::vector<std::pair<const char*, Factory>>& all();
struct Add {
    Add(const char* name, Factory f) { all().emplace_back(name, std::move(f)); }
};
} // namespace TestRegistry

#define MARVOLT_TEST(Class) \
    static TestRegistry::Add marvolt_test_##Class(#Class, [] { return static_cast<QObject*>(new Class); });
