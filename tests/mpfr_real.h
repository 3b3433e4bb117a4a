#pragma once

#include <mpfr.h>

// For the tests against MPFR: numbers of 256 bits, cleared when they go.
class Real {
public:
    Real()
    {
        mpfr_init2(value_, 256);
    }
    ~Real()
    {
        mpfr_clear(value_);
    }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    mpfr_ptr get()
    {
        return value_;
    }

private:
    mpfr_t value_;
};
