/*
 * Hands the command line to KavenMain and returns its result.
 */
#include "shell/KavenMain.h"

int main(int argc, char** argv) { return kaven::KavenMain(argc, argv); }
