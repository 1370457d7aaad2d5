/*
 * Passes the command line to WinMain and returns its exit code.
 */
#include "Ostrane/Core/App/Application.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
