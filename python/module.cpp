// dftmul._dftmul, the C++ part of the Python module dftmul: a run of the
// stages with its texts and vectors, and -q's exact product. The Python part
// (python/dftmul/__init__.py) checks the types, converts ints and documents
// it all; errors are raised here, with the console's messages.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <complex>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bignum/big_product.h"
#include "python/python_run.h"
#include "run/workspace.h"

namespace py = pybind11;

namespace {

// The UTF-8 bytes of a str, or the bytes of a bytes object, as the console
// gets an argument: valid while the object lives (both are immutable).
std::string_view word_of(const py::handle& word)
{
    Py_ssize_t size = 0;
    const char* bytes = nullptr;
    // The check picks the accessor: bytes are handed over as they stand, whatever their encoding,
    // and anything else goes down the str path.
    if (PyBytes_Check(word.ptr())) {
        char* data = nullptr;
        // With a size pointer given, a zero byte inside the object is accepted and counted instead
        // of raising an error.
        if (PyBytes_AsStringAndSize(word.ptr(), &data, &size) != 0) {
            throw py::error_already_set();
        }
        bytes = data;
    } else {
        // The UTF-8 form is cached in the str object, which owns it, so nothing is freed here. A
        // str with a lone surrogate has no such form: the result is null and the Python error is
        // already set.
        bytes = PyUnicode_AsUTF8AndSize(word.ptr(), &size);
        if (bytes == nullptr) {
            throw py::error_already_set();
        }
    }
    return {bytes, static_cast<std::size_t>(size)};
}

// Sets the Python error first, then throws the C++ exception that picks it up, so the destructors
// on the way run and pybind11 hands the error to the caller. Needs the interpreter lock.
[[noreturn]] void raise(PyObject* type, const std::string& message)
{
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// Copies the first n values into a new array that Python owns, so it outlives the run's workspace.
// values must hold at least n entries.
template <typename Vector>
py::array_t<double> reals(const Vector& values, std::int32_t n)
{
    py::array_t<double> array(n);
    double* const out = array.mutable_data();
    for (std::int32_t k = 0; k < n; ++k) {
        out[k] = values[static_cast<std::size_t>(k)];
    }
    return array;
}

// Pairs the separate real and imaginary parts, as the workspace keeps them, into one complex
// array.
template <typename Vector>
py::array_t<std::complex<double>> complexes(const Vector& re, const Vector& im, std::int32_t n)
{
    py::array_t<std::complex<double>> array(n);
    std::complex<double>* const out = array.mutable_data();
    for (std::int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        out[k] = {re[i], im[i]};
    }
    return array;
}

// Takes the half-open range from..to, so equal bounds give an empty list.
template <typename Vector>
py::list integers(const Vector& values, std::int32_t from, std::int32_t to)
{
    py::list list;
    for (std::int32_t k = from; k < to; ++k) {
        list.append(values[static_cast<std::size_t>(k)]);
    }
    return list;
}

py::dict run(const std::string& m1, const std::string& m2, const std::optional<std::string>& turn,
             bool fft, const std::string& language, bool explain)
{
    PythonRunRequest request;
    request.m1 = m1;
    request.m2 = m2;
    // Kept apart from the text, so that None and an empty string stay distinguishable.
    request.turn_given = turn.has_value();
    request.turn = turn.has_value() ? std::string_view(*turn) : std::string_view();
    request.fft = fft;
    request.language = language;
    request.explain = explain;
    // On the heap, so the workspace inside takes no stack, and freed on every way out, the throw
    // below included.
    const auto result = std::make_unique<PythonRun>();
    std::string message;
    if (!python_run(request, *result, message)) {
        raise(PyExc_ValueError, message);
    }
    const Workspace& ws = result->ws;
    const std::int32_t n = ws.transform_size;
    const CarriedProduct& carried = ws.carried;
    // Without rounded coefficients there are no carries and no product either: these three become
    // None, while the other entries are filled regardless.
    const bool rounded = carried.outcome != CarryOutcome::unroundable;
    py::dict made;
    made["transcript"] = py::str(result->transcript);
    made["product_block"] = py::str(result->product_block);
    made["m1"] = py::str(std::string(ws.m1.decimal()));
    made["m2"] = py::str(std::string(ws.m2.decimal()));
    made["n"] = n;
    made["two_pi"] = ws.two_pi;
    // Digits run to each operand's own padded length, not to n: operands of 3 and 5 digits give
    // lists of 4 and 8, with n = 16.
    made["digits1"] = integers(ws.digits1, 0, ws.length1);
    made["digits2"] = integers(ws.digits2, 0, ws.length2);
    made["roots"] = complexes(ws.roots.cosines, ws.roots.sines, n);
    made["spectrum1"] = complexes(ws.spectrum1.re, ws.spectrum1.im, n);
    made["spectrum2"] = complexes(ws.spectrum2.re, ws.spectrum2.im, n);
    made["pointwise"] = complexes(ws.product.re, ws.product.im, n);
    made["cos_part"] = reals(ws.cos_part, n);
    made["sin_part"] = reals(ws.sin_part, n);
    made["coefficients"] = reals(ws.coefficients, n);
    // As --json has them: carries[k + 1] leaves place k.
    made["rounded"] =
        rounded ? py::object(integers(carried.rounded, 0, carried.steps)) : py::none();
    // Starting at 1 leaves out carries[0], so this list and rounded both have steps entries, and
    // the same index means the same place.
    made["carries"] =
        rounded ? py::object(integers(carried.carries, 1, carried.steps + 1)) : py::none();
    made["product"] = rounded ? py::object(py::str(std::string(carried.product()))) : py::none();
    made["schoolbook"] = py::str(std::string(carried.schoolbook_product()));
    made["exact"] = carried.exact;
    return made;
}

py::str multiply(const py::object& a, const py::object& b,
                 const std::optional<std::string>& threads, const std::string& language)
{
    PythonProductRequest request;
    request.a = word_of(a);
    request.b = word_of(b);
    request.threads_given = threads.has_value();
    request.threads = threads.has_value() ? std::string_view(*threads) : std::string_view();
    request.language = language;
    PythonProductPlan planned;
    std::string message;
    if (!plan_python_product(request, planned, message)) {
        raise(PyExc_ValueError, message);
    }
    BigProduct product;
    BigReport report;
    BigStatus status = BigStatus::exact;
    {
        // The words stay alive (a and b hold them) and unchanged (str and
        // bytes are immutable) while other Python threads run.
        const py::gil_scoped_release unlocked;
        // No Python object may be touched in this block. The lock is back at its closing brace,
        // before an error is raised or the str is built.
        status = big_multiply(planned.digits1, planned.digits2, planned.plan, product, report);
    }
    // Both exact and checked deliver a product; every other status becomes an exception.
    if (status != BigStatus::exact && status != BigStatus::checked) {
        raise(status == BigStatus::out_of_memory ? PyExc_MemoryError : PyExc_ArithmeticError,
              python_product_problem(status, planned.plan, language));
    }
    // Copies the digits by their length, with no terminator needed.
    PyObject* const text =
        PyUnicode_FromStringAndSize(product.digits, static_cast<Py_ssize_t>(product.length));
    // Released before the null check, so the memory is also given back when the str could not be
    // made.
    release_big_product(product);
    if (text == nullptr) {
        throw py::error_already_set();
    }
    // Takes over the one reference just created; borrowing it instead would leak the str.
    return py::reinterpret_steal<py::str>(text);
}

}  // namespace

// The name must match the extension's file name, since the import looks up an init function built
// from it.
PYBIND11_MODULE(_dftmul, module)
{
    module.doc() = "The C++ part of dftmul; use the module dftmul.";
    module.def("run", &run, py::arg("m1"), py::arg("m2"), py::arg("turn"), py::arg("fft"),
               py::arg("language"), py::arg("explain"),
               "A run's texts and vectors as a dict (see dftmul.run).");
    module.def("multiply", &multiply, py::arg("a"), py::arg("b"), py::arg("threads"),
               py::arg("language"), "-q's exact product of two words (see dftmul.multiply).");
}
