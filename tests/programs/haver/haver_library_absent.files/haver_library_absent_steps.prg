hfetch(usecon) gdp
hlabel(usecon) gdp
hfetch gdp
hlabel gdp
hconvert usecon conv
