// Preloaded into the sanitizer test runs: modules that the engine and the graphics stack load at
// run time stay loaded until the process ends, so that a leak report can still name the module
// that made the allocation (an unloaded one shows as an unknown address).
extern "C" int dlclose(void *)
{
    return 0;
}
