/*
 * Gives the test programs two ways to die loudly, each with its own exit code: a failure the
 * program finds itself, and an exception that no handler took, which Windows hands to the
 * installed filter.
 */
#include "winhost/fault_report.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace quillfold::winhost {
namespace {

LONG WINAPI reportFault(EXCEPTION_POINTERS* fault) {
    const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
    std::fprintf(stderr, "winhost: exception %08lX at %p", record.ExceptionCode, record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        std::fprintf(stderr, " (%s of address %08lX)", record.ExceptionInformation[0] != 0 ? "write" : "read",
                     static_cast<unsigned long>(record.ExceptionInformation[1]));
    }
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    // ExitProcess does not return, so the filter needs no return value and Windows never goes on
    // to its own crash handling.
    ExitProcess(3);
}

}  // namespace

void fail(const std::string& reason) {
    std::fprintf(stderr, "winhost: %s\n", reason.c_str());
    std::fflush(stderr);
    std::exit(2);
}

void reportFaultsAndExit() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(reportFault);
}

}  // namespace quillfold::winhost
