// One Qt application object for a test program's life: made before the first test of any file
// that asks for it (a second request finds it there) and destroyed after the last.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

template <typename App> class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(const char* name)
        : m_name(name)
    {
    }
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        static int argc = 1;
        static char* argv[] = { const_cast<char*>(m_name), nullptr };
        m_app = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    const char* m_name;
    std::unique_ptr<App> m_app;
};

// For a file's scope: const auto* const environment = addQtApplication<QApplication>("X_tests");
template <typename App> const ::testing::Environment* addQtApplication(const char* name)
{
    return ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<App>(name));
}
