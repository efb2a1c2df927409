// Precompiled headers for the tests.
