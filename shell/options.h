// Command line of greenhopmob.
#pragma once

#include <cstdint>
#include <string>

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    bool pocketPC = false;  // --platform PocketPC; the default is a Smartphone
    bool touch = false;     // --touch: a finger's touch screen (the page sets it on phones)
    int32_t width = 480;    // window size in screen pixels
    int32_t height = 640;
    int32_t holes = 18;        // --holes for the autoplayer
    int32_t players = 1;       // --players N (1 to 4): the autoplayer's round for N players
    int32_t practice = 0;      // --practice H (1 to 18): the autoplayer practises hole H
    std::string script;        // --script FILE (headless)
    std::string outDir = ".";  // --out DIR (headless screenshots)
    bool sizeGiven = false;    // --size was on the command line
    int32_t scale = 0;         // --scale N (3 or 4): each game pixel N x N screen pixels
    // --threads N: threads that render the terrain, 1 to 8; the default is the cores available
    // to the process, at most 8.
    int32_t threads = 0;
};

// Parses argv. On --help or --version prints and returns 0 through `exitStatus`; on a bad
// command line prints what is wrong and returns 2. Returns true when the program should run.
bool parseOptions(int argc, char** argv, Options& options, int& exitStatus);

// The terrain render threads to use: the --threads value, else the cores available, at most 8.
int32_t renderThreads(const Options& options);

// "WxH" with both parts from 1 to 10000.
bool parseSize(const std::string& text, int32_t& width, int32_t& height);
