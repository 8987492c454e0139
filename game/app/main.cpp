// The program entry. The edition is fixed when the program is built: the
// build makes "game" (standard edition) and "game-ce" (collector's edition)
// from this one file.
#include "game/app/GameApplication.h"

#ifndef BF_GAME_EDITION
#define BF_GAME_EDITION 3
#endif

int main(int argc, char** argv)
{
    return game::RunGameProgram(argc, argv, BF_GAME_EDITION);
}
