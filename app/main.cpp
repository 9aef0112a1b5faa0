#include "app/eightworlds_main.h"

int main(int argc, char** argv) { return eightworlds_main(argc, argv, {}); }
