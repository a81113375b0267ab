#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>  // getpid: a folder of each process, since suites may run side by side

#include "tools/quillfold-check/console/console_run.hpp"

namespace quillfold::check {

// Runs of quillfold-check over files in a temporary folder of the test's own, with what the run
// printed on standard output and on standard error.
class CheckRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillfold-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                   std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes `bytes` into the file `name` of the folder; its path.
    std::string file(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    int run(const std::vector<std::string>& arguments, const RunSettings& settings = {}) {
        std::ostringstream out;
        std::ostringstream errors;
        const int status = runCheck(arguments, out, errors, settings);
        out_ = out.str();
        errors_ = errors.str();
        return status;
    }

    std::filesystem::path folder_;
    std::string out_;
    std::string errors_;
};

}  // namespace quillfold::check
