// The diary program.
#include "shell/MainWindow.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
