#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

// A test whose settings folder, $XDG_CONFIG_HOME/dialtally, lies in a folder of its own, for
// saves that other processes share.
class SharedSettings : public testing::Test {
protected:
    SharedSettings() : m_home("XDG_CONFIG_HOME", m_dir.path().c_str()) {}

    std::string Directory() const { return m_dir.File("dialtally"); }
    std::string Ini() const { return Directory() + "/DIALTLY.INI"; }

    TempDir m_dir;
    ScopedEnv m_home;
};
