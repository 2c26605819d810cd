/*
 * Hands the whole run to run_form(), whose result becomes the exit status.
 */
#include "app/form_driver.hpp"

int main() { return run_form(); }
