#include "KVXShell/Startup.h"

int main(int argc, char** argv) { return kvxshell::RunShell(argc, argv); }
