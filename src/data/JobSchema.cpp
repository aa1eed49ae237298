namespace jobdata {}
