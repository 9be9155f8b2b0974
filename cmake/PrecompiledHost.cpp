// Compiles nothing of its own: its target exists to build a precompiled header that the
// project's targets of the same kind reuse (cmake/Precompiled.cmake).
