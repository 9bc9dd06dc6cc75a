#include "game/tables.h"

const ClubRow clubTable[kClubCount] = {
    {15434610, 2190}, {14428005, 1668}, {13421400, 1456}, {12414795, 1820},
    {11408190, 2184}, {10401585, 2548}, {9394980, 2912},  {8388375, 3276},
    {7381770, 3640},  {4026420, 5461},  {2236900, 0},
};

const HoleRow holeTable[kHoleCount] = {
    {89, 447, 112, 172},  {255, 148, 213, 305}, {413, 420, 403, 124}, {94, 456, 108, 105},
    {231, 77, 235, 406},  {376, 445, 385, 114}, {86, 448, 77, 104},   {221, 209, 238, 438},
    {396, 307, 406, 92},  {89, 407, 116, 191},  {206, 113, 247, 343}, {395, 352, 322, 152},
    {116, 357, 109, 126}, {255, 174, 266, 274}, {394, 459, 405, 74},  {112, 413, 107, 256},
    {241, 158, 268, 378}, {407, 432, 421, 159},
};

// Static initialisation interns the labels before the program's entry runs; the tables are
// released at exit after the game and the display (their static references are created first).
Ref<String> clubLabels[kClubCount] = {
    lit("1 1i-230"), lit("2 2i-215"), lit("3 3i-200"), lit("4 4i-185"),
    lit("5 5i-170"), lit("6 6i-155"), lit("7 7i-140"), lit("8 8i-125"),
    lit("9 9i-110"), lit("# PW-60"),  lit("* PT-100"),
};

Ref<String> courseFileTable[kHoleCount] = {
    lit("holes_1-3"),   lit("holes_1-3"),   lit("holes_1-3"),   lit("holes_4-6"),
    lit("holes_4-6"),   lit("holes_4-6"),   lit("holes_7-9"),   lit("holes_7-9"),
    lit("holes_7-9"),   lit("holes_10-12"), lit("holes_10-12"), lit("holes_10-12"),
    lit("holes_13-15"), lit("holes_13-15"), lit("holes_13-15"), lit("holes_16-18"),
    lit("holes_16-18"), lit("holes_16-18"),
};
