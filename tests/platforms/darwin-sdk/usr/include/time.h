/* Stand-in for the macOS SDK's time.h: the names this project uses. */
#ifndef STAND_IN_TIME_H
#define STAND_IN_TIME_H
#ifdef __cplusplus
extern "C" {
#endif
typedef unsigned long clock_t;
#define CLOCKS_PER_SEC 1000000
clock_t clock(void);
#ifdef __cplusplus
}
#endif
#endif
