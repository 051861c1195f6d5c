#pragma once

#include <gtest/gtest.h>

// After every test no top-level widget may be left, shown or hidden.
class NoWindowLeft : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& test) override;
};
