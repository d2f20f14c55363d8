#include "FerryApp.h"

int main(int argc, char** argv) { return Ferry::RunFerry(argc, argv); }
