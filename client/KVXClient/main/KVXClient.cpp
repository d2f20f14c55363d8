#include "KVXClient/ClientApp.h"

int main(int argc, char** argv) { return KVXClient::RunClient(argc, argv); }
