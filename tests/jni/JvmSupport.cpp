// The sanitizer runtime's defaults for a process that runs a Java VM: the VM's own faults (null
// checks, safepoint polls) are signals the runtime must leave to it, and the VM keeps its memory
// to the end, so the leak check is off. ASAN_OPTIONS still overrides these.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
}
#endif
