// The one source of tv_test_pch: the precompiled header that every test
// target reuses (tests/CMakeLists.txt) is made while compiling it.
